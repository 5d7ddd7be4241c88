// Offers an update that the desktop host has found, once per start.
import { Suspense, useEffect, useState } from "react";
import { invoke, isDesktopShell } from "../../../data/hostBridge";
import { chunkComponent } from "../chunks";
import type { UpdatePromptProps } from "./UpdatePrompt";

export interface UpdateRecord {
  rid: number;
  currentVersion: string;
  version: string;
  date?: string | null;
  body?: string | null;
  rawJson?: unknown;
}

// The host serves the prompt's chunk from the executable, so it does not fail to load; should it,
// the offer is simply not shown this time.
const UpdatePrompt = chunkComponent<UpdatePromptProps>(() => import("./UpdatePrompt"), () => null);

function isUpdateRecord(value: unknown): value is UpdateRecord {
  const record = value as Partial<UpdateRecord> | null;
  return typeof record === "object" && record !== null && typeof record.version === "string" && typeof record.rid === "number";
}

export function DesktopUpdateChecker() {
  const [update, setUpdate] = useState<UpdateRecord | null>(null);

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
  return (
    <Suspense fallback={null}>
      <UpdatePrompt update={update} onLater={() => setUpdate(null)} />
    </Suspense>
  );
}
