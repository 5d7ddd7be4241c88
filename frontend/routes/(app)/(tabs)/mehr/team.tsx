import { TeamScreen } from "../../../../admin";

export default function MehrTeamRoute() {
  return <TeamScreen />;
}
