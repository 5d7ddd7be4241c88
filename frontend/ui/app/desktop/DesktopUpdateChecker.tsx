// Offers an update that the desktop host has found, once per start.
import { useEffect, useState } from "react";
import { Dialog } from "../../kit";
import { Channel, invoke, isDesktopShell } from "../../shell";

export interface UpdateRecord {
  rid: number;
  currentVersion: string;
  version: string;
  date?: string | null;
  body?: string | null;
  rawJson?: unknown;
}

function isUpdateRecord(value: unknown): value is UpdateRecord {
  const record = value as Partial<UpdateRecord> | null;
  return typeof record === "object" && record !== null && typeof record.version === "string" && typeof record.rid === "number";
}

export function DesktopUpdateChecker() {
  const [update, setUpdate] = useState<UpdateRecord | null>(null);
  const [installing, setInstalling] = useState(false);

  useEffect(() => {
    if (!isDesktopShell()) return;
    let running = true;
    invoke<unknown>("plugin:updater|check", {}).then(
      (answer) => {
        if (running && isUpdateRecord(answer)) setUpdate(answer);
      },
      () => {},
    );
    return () => {
      running = false;
    };
  }, []);

  if (!update) return null;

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
      onCancel={() => setUpdate(null)}
    />
  );
}
