import { MoreScreen } from "../../../../admin/more/MoreScreen";

export default function MehrIndexRoute() {
  return <MoreScreen />;
}
