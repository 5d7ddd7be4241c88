import { SectionStack } from "../../../../ui/app/navigation/SectionStack";

export default function MehrStack() {
  return <SectionStack section="mehr" />;
}
