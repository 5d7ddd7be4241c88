import { KestoScreen } from "../../../../kesto/screens/KestoScreen";

export default function MehrKestoRoute() {
  return <KestoScreen />;
}
