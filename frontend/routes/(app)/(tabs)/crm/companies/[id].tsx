import { CompanyDetailScreen } from "../../../../../crm/companies/CompanyDetailScreen";
import { useRouteParams } from "../../../../../ui/app/routing";

export default function CrmCompaniesIdRoute() {
  const { id } = useRouteParams();
  return <CompanyDetailScreen key={id} companyId={id} />;
}
