// The detail panel's lead screen (found by this file's name; its code loads when first shown).
import type { DetailPanelScreenProps } from "../../ui/app/navigation/detailPanelScreens";
import { LeadDetailScreen } from "./LeadDetailScreen";

export default function LeadDetailPanel({ id, onClose }: DetailPanelScreenProps) {
  return <LeadDetailScreen key={id} id={id} onClose={onClose} />;
}
