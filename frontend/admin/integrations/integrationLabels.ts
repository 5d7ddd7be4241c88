// The words of the integrations screen: providers, connection types and the status of a card.
import type { Tone } from "../../ui/kit";
import type { IntegrationConnection } from "./types";

const PROVIDER_LABELS: Record<string, string> = { google: "Google", microsoft: "Microsoft" };
const TYPE_LABELS: Record<string, string> = { email: "E-Mail", calendar: "Kalender", contacts: "Kontakte" };
const STATUS_LABELS: Record<string, { label: string; tone: Tone }> = {
  active: { label: "Verbunden", tone: "success" },
  connected: { label: "Verbunden", tone: "success" },
  pending: { label: "Ausstehend", tone: "warning" },
  expired: { label: "Abgelaufen", tone: "warning" },
  error: { label: "Fehler", tone: "danger" },
  revoked: { label: "Getrennt", tone: "neutral" },
  disconnected: { label: "Getrennt", tone: "neutral" },
};

const own = <T>(table: Record<string, T>, key: string): T | undefined => (Object.hasOwn(table, key) ? table[key] : undefined);

export const providerLabel = (provider: string): string => own(PROVIDER_LABELS, provider) ?? provider;
export const integrationTypeLabel = (type: string): string => own(TYPE_LABELS, type) ?? type;

/** "Google · Kalender", or the provider alone when the connection has no type. */
export function connectionTitle(connection: Pick<IntegrationConnection, "provider" | "integration_type">): string {
  const provider = providerLabel(connection.provider);
  return connection.integration_type ? `${provider} · ${integrationTypeLabel(connection.integration_type)}` : provider;
}

/** The letter in the card's square: the provider label's first character in upper case. */
export function providerInitial(provider: string): string {
  return (Array.from(providerLabel(provider))[0] ?? "?").toUpperCase();
}

function humanise(status: string): string {
  const text = status.toLowerCase().replace(/_/g, " ");
  return text.charAt(0).toUpperCase() + text.slice(1);
}

/** An error code wins over any status; then the status table by lower case; else the code in words. */
export function connectionStatus(connection: Pick<IntegrationConnection, "status" | "last_error_code">): { label: string; tone: Tone } {
  if (connection.last_error_code) return { label: "Fehler", tone: "danger" };
  return own(STATUS_LABELS, connection.status.toLowerCase()) ?? { label: humanise(connection.status), tone: "neutral" };
}

export function connectedAccountsLabel(count: number): string {
  return count === 1 ? "1 verbundenes Konto" : `${count} verbundene Konten`;
}
