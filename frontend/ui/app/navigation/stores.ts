// The sidebar's collapsed state (kept under "rivo.sidebar") and the detail panel's target.
import { create } from "zustand";
import { createJSONStorage, persist, type StateStorage } from "zustand/middleware";

export const SIDEBAR_STORAGE_KEY = "rivo.sidebar";

interface SidebarState {
  collapsed: boolean;
  setCollapsed: (collapsed: boolean) => void;
}

// Local storage may be missing or full: the state then lives for the running page only.
const pageStorage: StateStorage = {
  getItem: (name) => {
    try {
      return localStorage.getItem(name);
    } catch {
      return null;
    }
  },
  setItem: (name, value) => {
    try {
      localStorage.setItem(name, value);
    } catch {
      // Kept in memory only.
    }
  },
  removeItem: (name) => {
    try {
      localStorage.removeItem(name);
    } catch {
      // Nothing stored.
    }
  },
};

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
