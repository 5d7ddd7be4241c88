import { SectionStack } from "../../../../ui/app/navigation/SectionStack";

export default function KalenderStack() {
  return <SectionStack section="kalender" />;
}
