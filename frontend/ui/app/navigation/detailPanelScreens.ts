// The screens the detail panel can show, by kind. The lead detail registers here once it exists.
import type { ComponentType } from "react";

export interface DetailPanelScreenProps {
  id: string;
  onClose: () => void;
}

export const detailPanelScreens: Partial<Record<string, ComponentType<DetailPanelScreenProps>>> = {};
