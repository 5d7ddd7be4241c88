import { WorkspacesScreen } from "../../../../admin";

export default function MehrWorkspacesRoute() {
  return <WorkspacesScreen />;
}
