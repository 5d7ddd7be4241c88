// Run statuses: which count as still going, and how each is shown.
import type { Tone } from "../ui/kit";

const ACTIVE_STATUSES = new Set(["queued", "pending", "running", "in_progress", "started"]);

export function isRunActive(status: string | null | undefined): boolean {
  return typeof status === "string" && ACTIVE_STATUSES.has(status.toLowerCase());
}

export const RUN_STATUS_LABELS: Readonly<Record<string, { label: string; tone: Tone }>> = {
  queued: { label: "Wartet", tone: "neutral" },
  pending: { label: "Wartet", tone: "neutral" },
  running: { label: "Läuft", tone: "accent" },
  in_progress: { label: "Läuft", tone: "accent" },
  started: { label: "Läuft", tone: "accent" },
  completed: { label: "Fertig", tone: "success" },
  succeeded: { label: "Fertig", tone: "success" },
  finished: { label: "Fertig", tone: "success" },
  failed: { label: "Fehler", tone: "danger" },
  cancelled: { label: "Abgebrochen", tone: "neutral" },
  budget_exceeded: { label: "Budget erreicht", tone: "danger" },
};

export function runStatusPill(status: string | null | undefined): { label: string; tone: Tone } {
  if (!status) return { label: "—", tone: "neutral" };
  return RUN_STATUS_LABELS[status.toLowerCase()] ?? { label: status, tone: "neutral" };
}
