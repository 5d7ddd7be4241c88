// The workspace selection: a workspace id, "ALL" (every member workspace) or null; kept in local
// storage under "rivo.workspace" as {state: {selectedWorkspaceId}, version: 0}.
import { create } from "zustand";
import { createJSONStorage, persist } from "zustand/middleware";

export const ALL_WORKSPACES = "ALL";
export const WORKSPACE_STORE_KEY = "rivo.workspace";

export type WorkspaceSelection = string | null;

interface WorkspaceStoreState {
  selectedWorkspaceId: WorkspaceSelection;
  setSelectedWorkspaceId: (value: WorkspaceSelection) => void;
}

export const useWorkspaceStore = create<WorkspaceStoreState>()(
  persist(
    (set) => ({
      selectedWorkspaceId: null,
      setSelectedWorkspaceId: (value) => set({ selectedWorkspaceId: value }),
    }),
    {
      name: WORKSPACE_STORE_KEY,
      version: 0,
      storage: createJSONStorage(() => localStorage),
      partialize: (state) => ({ selectedWorkspaceId: state.selectedWorkspaceId }),
    },
  ),
);
