// Every screen the page opens, by its full route path with the groups: one table, so no path is
// written twice. The route files under routes/ make the screens; this names where they lie. It
// imports nothing, so the data layer may name a screen too (the sign-in after a sign-out).
const TABS = "/(app)/(tabs)";
const MORE = `${TABS}/mehr`;

export const AppPath = {
  login: "/(auth)/login",
  forgotPassword: "/(auth)/forgot-password",
  resetPassword: "/(auth)/reset-password",
  invite: "/(auth)/invite",
  noOrganization: "/(app)/no-organization",
  home: `${TABS}/home`,
  calendar: `${TABS}/kalender`,
  tasks: `${TABS}/aufgaben`,
  crm: `${TABS}/crm`,
  companies: `${TABS}/crm/companies`,
  contacts: `${TABS}/crm/contacts`,
  more: MORE,
  kesto: `${MORE}/kesto`,
  conversations: `${MORE}/kommunikation`,
  inbox: `${MORE}/eingang`,
  team: `${MORE}/team`,
  workspaces: `${MORE}/workspaces`,
  import: `${MORE}/import`,
  integrations: `${MORE}/integrationen`,
  notifications: `${MORE}/benachrichtigungen`,
  settings: `${MORE}/einstellungen`,
} as const;

/** The screen of one record, by its id. */
export const RecordPath = {
  task: (id: string) => `${AppPath.tasks}/${id}`,
  event: (id: string) => `${AppPath.calendar}/${id}`,
  lead: (id: string) => `${AppPath.crm}/lead/${id}`,
  company: (id: string) => `${AppPath.companies}/${id}`,
  contact: (id: string) => `${AppPath.contacts}/${id}`,
  thread: (id: string) => `${MORE}/kommunikation-thread/${id}`,
} as const;

/** The first screen of a tab section ("crm" → "/(app)/(tabs)/crm"). */
export const sectionPath = (section: string): string => `${TABS}/${section}`;
