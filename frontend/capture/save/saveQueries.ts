// The saving mutation and the local inbox's query and removal.
import { useMutation, useQuery, useQueryClient, type QueryClient } from "@tanstack/react-query";
import { NOT_PERSISTED, useAuthSession } from "../../data";
import { calendarKeys } from "../../planning/calendar";
import { taskKeys } from "../../planning/tasks";
import { crmKeys } from "../../crm";
import { briefingKey, captureKeys } from "../keys";
import { loadLocalInbox, removeLocalInboxItem } from "./localInbox";
import { pageSaveServices } from "./pageSaveServices";
import { saveQuickCaptureEntries, type CaptureSaveResult } from "./saveEntries";
import type { QuickCaptureEntry } from "../types";

export const NO_WORKSPACE_TEXT = "Kein Arbeitsbereich ausgewählt.";
const NOT_SIGNED_IN_TEXT = "Nicht angemeldet.";

/** Every view a save can change: the workspace's tasks, calendar, CRM, briefing and inbox, and all lead documents. */
export function captureSaveKeys(workspaceId: string): readonly (readonly unknown[])[] {
  return [
    taskKeys.workspace(workspaceId),
    calendarKeys.workspace(workspaceId),
    crmKeys.workspace(workspaceId),
    briefingKey(workspaceId),
    crmKeys.documents,
    captureKeys.localInboxOfWorkspace(workspaceId),
  ];
}

export async function refreshAfterCapture(client: QueryClient, workspaceId: string): Promise<void> {
  await Promise.all(captureSaveKeys(workspaceId).map((queryKey) => client.invalidateQueries({ queryKey })));
}

/** Saves the entries; a successful undo refreshes the same views as the save. */
export function useSaveQuickCaptureEntries(workspaceId: string | null | undefined) {
  const client = useQueryClient();
  const { session } = useAuthSession();
  const userId = session?.user.id;
  return useMutation({
    networkMode: "always",
    mutationFn: async (entries: readonly QuickCaptureEntry[]): Promise<CaptureSaveResult[]> => {
      if (!workspaceId) throw new Error(NO_WORKSPACE_TEXT);
      if (!userId) throw new Error(NOT_SIGNED_IN_TEXT);
      const results = await saveQuickCaptureEntries(pageSaveServices(userId), entries, { workspaceId, userId, now: () => new Date() });
      return results.map((result) => {
        const undo = result.undo;
        if (!undo) return result;
        return {
          ...result,
          undo: async () => {
            await undo();
            void refreshAfterCapture(client, workspaceId);
          },
        };
      });
    },
    onSuccess: () => void refreshAfterCapture(client, workspaceId as string),
  });
}

export function useLocalInbox(workspaceId: string | null | undefined) {
  const { session } = useAuthSession();
  const userId = session?.user.id;
  return useQuery({
    queryKey: captureKeys.localInbox(workspaceId ?? "", userId ?? ""),
    queryFn: () => loadLocalInbox(workspaceId as string, userId as string),
    enabled: Boolean(workspaceId && userId),
    // The list lives on this device: it is read while offline and is not copied into the cache's store.
    networkMode: "always",
    meta: NOT_PERSISTED,
  });
}

export function useRemoveLocalInboxItem(workspaceId: string) {
  const client = useQueryClient();
  const { session } = useAuthSession();
  const userId = session?.user.id;
  return useMutation({
    networkMode: "always",
    mutationFn: (id: string) => removeLocalInboxItem(id, userId ?? ""),
    onSuccess: () => void client.invalidateQueries({ queryKey: captureKeys.localInboxOfWorkspace(workspaceId) }),
  });
}
