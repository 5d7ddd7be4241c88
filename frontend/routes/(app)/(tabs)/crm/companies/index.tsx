import { CompanyListScreen } from "../../../../../crm/companies/CompanyListScreen";

export default function CrmCompaniesIndexRoute() {
  return <CompanyListScreen />;
}
