// Opens a web, mail or phone link outside the application; a link the desktop cannot open (no
// program for "tel:", say) is reported with the host's text.
import { useCallback } from "react";
import { openExternal } from "../../ui/app/desktop/openExternal";
import { useToast } from "../../ui/kit";

export function useOpenLink(): (url: string) => void {
  const toast = useToast();
  return useCallback(
    (url: string) => {
      openExternal(url).catch((error: unknown) => {
        toast.show((error instanceof Error && error.message) || "Der Link konnte nicht geöffnet werden.", "danger");
      });
    },
    [toast],
  );
}
