import { SectionStack } from "../../../../ui/app/navigation/SectionStack";

export default function AufgabenStack() {
  return <SectionStack section="aufgaben" />;
}
