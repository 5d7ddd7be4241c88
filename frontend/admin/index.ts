// Administration: settings, team, invitations and workspaces.
export * from "./settings";
export * from "./team";
