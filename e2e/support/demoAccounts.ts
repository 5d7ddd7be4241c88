// Demo accounts of the stand-in's seed (backend/sql/README.md).
export const DEMO_ACCOUNTS = {
  twoWorkspaces: "anna@demo.rivo",
  oneWorkspace: "ben@demo.rivo",
  noWorkspace: "clara@demo.rivo",
  noOrganization: "david@demo.rivo",
  withoutCrmRead: "emil@demo.rivo",
  readOnly: "greta@demo.rivo",
  otherOrganization: "frieda@fremd.rivo",
  owner: "hanna@demo.rivo",
} as const;
