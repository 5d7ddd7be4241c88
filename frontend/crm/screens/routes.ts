// Where the CRM's records open.
export const COMPANY_ROUTE = "/(app)/(tabs)/crm/companies/";
export const CONTACT_ROUTE = "/(app)/(tabs)/crm/contacts/";
export const LEAD_ROUTE = "/(app)/(tabs)/crm/lead/";
