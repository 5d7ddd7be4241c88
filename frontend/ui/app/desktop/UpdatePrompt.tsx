// The offer of an update the desktop host has found; its code loads only once there is one.
import { useState } from "react";
import { Dialog } from "../../kit";
import { Channel, invoke } from "../../../data/hostBridge";
import type { UpdateRecord } from "./DesktopUpdateChecker";

export interface UpdatePromptProps {
  update: UpdateRecord;
  onLater: () => void;
}

export default function UpdatePrompt({ update, onLater }: UpdatePromptProps) {
  const [installing, setInstalling] = useState(false);

  const install = () => {
    if (installing) return;
    setInstalling(true);
    const onEvent = new Channel<unknown>();
    invoke<null>("plugin:updater|download_and_install", { onEvent, rid: update.rid }).catch(() => setInstalling(false));
  };

  return (
    <Dialog
      visible
      title={`Update verfügbar: Version ${update.version}`}
      description="Eine neue Version von RIVO steht bereit. Die App wird nach der Installation neu gestartet."
      cancelLabel="Später"
      confirmLabel={installing ? "Installiere…" : "Jetzt installieren"}
      onConfirm={install}
      onCancel={onLater}
    />
  );
}
