import { SectionStack } from "../../../../ui/app/navigation/SectionStack";

export default function HomeStack() {
  return <SectionStack section="home" />;
}
