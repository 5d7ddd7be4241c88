// Local storage for the small persisted stores. It may be missing, disabled or full: a store then
// keeps its state for the running page only instead of failing.
import type { StateStorage } from "zustand/middleware";

export const pageStorage: StateStorage = {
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
      // Nothing stored to remove.
    }
  },
};
