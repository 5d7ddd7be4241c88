// Dialogs a feature hands the app shell: a file named `<key>.shellDialog.tsx` (quick capture's
// quickCapture.shellDialog.tsx) whose default export takes `ShellDialogProps`; the shell loads its
// code when it first opens the dialog.
import type { ComponentType } from "react";
import { sheetChunkFailure } from "../sheetChunkFailure";
import { lazyByFileName } from "../lazyByFileName";

export interface ShellDialogProps {
  visible: boolean;
  workspaceId: string;
  onClose: () => void;
}

export const shellDialogs = lazyByFileName<ShellDialogProps>(
  import.meta.glob<{ default: ComponentType<ShellDialogProps> }>(["../../../**/*.shellDialog.tsx", "!../../../node_modules/**"]),
  ".shellDialog",
  sheetChunkFailure<ShellDialogProps>((props) => props.onClose, "Dialog"),
);
