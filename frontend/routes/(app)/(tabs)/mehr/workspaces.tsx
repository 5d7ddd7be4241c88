import { WorkspacesScreen } from "../../../../admin/team/WorkspacesScreen";

export default function MehrWorkspacesRoute() {
  return <WorkspacesScreen />;
}
