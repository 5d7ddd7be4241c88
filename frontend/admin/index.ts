// Administration: the Mehr menu, settings, integrations, team, invitations and workspaces. No other
// feature uses its parts; the routes mount its screens by their files. The index marks where the
// feature begins.
export {};
