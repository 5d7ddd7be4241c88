import { MoreScreen } from "../../../../admin";

export default function MehrIndexRoute() {
  return <MoreScreen />;
}
