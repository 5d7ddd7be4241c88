import { TeamScreen } from "../../../../admin/team/TeamScreen";

export default function MehrTeamRoute() {
  return <TeamScreen />;
}
