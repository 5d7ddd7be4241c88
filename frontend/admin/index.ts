// Administration: the Mehr menu, settings, integrations, team, invitations and workspaces.
export * from "./more";
export * from "./settings";
export * from "./integrations";
export * from "./team";
