// The screens the detail panel can show, by kind. A feature offers one in a file named after the
// kind, `<kind>.detailPanel.tsx` (the CRM's lead.detailPanel.tsx), whose default export takes
// `DetailPanelScreenProps`; the panel loads its code when it first shows that kind.
import type { ComponentType } from "react";
import { InlineChunkFailure } from "../chunkFailures";
import { lazyByFileName } from "../lazyByFileName";

export interface DetailPanelScreenProps {
  id: string;
  onClose: () => void;
}

export const detailPanelScreens = lazyByFileName<DetailPanelScreenProps>(
  import.meta.glob<{ default: ComponentType<DetailPanelScreenProps> }>([
    "../../../**/*.detailPanel.tsx",
    "!../../../node_modules/**",
  ]),
  ".detailPanel",
  InlineChunkFailure,
);
