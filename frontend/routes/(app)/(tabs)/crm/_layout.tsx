import { SectionStack } from "../../../../ui/app/navigation/SectionStack";

export default function CrmStack() {
  return <SectionStack section="crm" />;
}
