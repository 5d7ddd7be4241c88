// The sidebar's collapsed state (kept under "rivo.sidebar") and the detail panel's target.
import { create } from "zustand";
import { createJSONStorage, persist } from "zustand/middleware";
import { pageStorage } from "../../pageStorage";

export const SIDEBAR_STORAGE_KEY = "rivo.sidebar";

interface SidebarState {
  collapsed: boolean;
  setCollapsed: (collapsed: boolean) => void;
}


export const useSidebarStore = create<SidebarState>()(
  persist(
    (set) => ({
      collapsed: false,
      setCollapsed: (collapsed) => set({ collapsed }),
    }),
    {
      name: SIDEBAR_STORAGE_KEY,
      version: 0,
      storage: createJSONStorage(() => pageStorage),
      partialize: (state) => ({ collapsed: state.collapsed }),
      // A stored value that cannot be read leaves the sidebar expanded.
      merge: (persisted, current) => {
        const collapsed = (persisted as { collapsed?: unknown } | null)?.collapsed;
        return typeof collapsed === "boolean" ? { ...current, collapsed } : current;
      },
    },
  ),
);

export interface DetailPanelTarget {
  kind: string;
  id: string;
}

interface DetailPanelState {
  target: DetailPanelTarget | null;
  open: (kind: string, id: string) => void;
  close: () => void;
}

export const useDetailPanelStore = create<DetailPanelState>()((set) => ({
  target: null,
  open: (kind, id) => set({ target: { kind, id } }),
  close: () => set({ target: null }),
}));
