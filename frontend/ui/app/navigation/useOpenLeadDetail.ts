import { useCallback } from "react";
import { useBreakpoint } from "../../theme/breakpoint";
import { useAppRouter } from "../routing";
import { RecordPath } from "../routing/appPaths";
import { useDetailPanelStore } from "./stores";

/** Opens a lead in the detail panel on wide windows, on its own route otherwise. */
export function useOpenLeadDetail(): (leadId: string) => void {
  const { isDesktop } = useBreakpoint();
  const open = useDetailPanelStore((s) => s.open);
  const router = useAppRouter();
  return useCallback(
    (leadId: string) => {
      if (isDesktop) open("lead", leadId);
      else router.push(RecordPath.lead(leadId));
    },
    [isDesktop, open, router],
  );
}
