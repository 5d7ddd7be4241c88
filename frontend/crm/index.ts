// The CRM: companies, contacts, leads and pipelines. Other features import it only through here.
export { crmErrorTable, translateCrmError } from "./errors";
