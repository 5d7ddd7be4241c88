import { describe, expect, it } from "vitest";
import { connectedAccountsLabel, connectionStatus, connectionTitle, providerInitial } from "./integrationLabels";

describe("integration labels", () => {
  it.each([
    { provider: "google", type: "calendar", title: "Google · Kalender", initial: "G" },
    { provider: "microsoft", type: "email", title: "Microsoft · E-Mail", initial: "M" },
    { provider: "google", type: "contacts", title: "Google · Kontakte", initial: "G" },
    { provider: "hubspot", type: null, title: "hubspot", initial: "H" },
    { provider: "microsoft", type: "tasks", title: "Microsoft · tasks", initial: "M" },
    { provider: "constructor", type: null, title: "constructor", initial: "C" },
  ])("$provider/$type reads $title", ({ provider, type, title, initial }) => {
    expect(connectionTitle({ provider, integration_type: type })).toBe(title);
    expect(providerInitial(provider)).toBe(initial);
  });

  it.each([
    { status: "active", code: null, label: "Verbunden", tone: "success" },
    { status: "ACTIVE", code: null, label: "Verbunden", tone: "success" },
    { status: "connected", code: null, label: "Verbunden", tone: "success" },
    { status: "pending", code: null, label: "Ausstehend", tone: "warning" },
    { status: "Expired", code: null, label: "Abgelaufen", tone: "warning" },
    { status: "error", code: null, label: "Fehler", tone: "danger" },
    { status: "revoked", code: null, label: "Getrennt", tone: "neutral" },
    { status: "disconnected", code: null, label: "Getrennt", tone: "neutral" },
    { status: "active", code: "token_refresh_failed", label: "Fehler", tone: "danger" },
    { status: "NEEDS_REAUTH", code: null, label: "Needs reauth", tone: "neutral" },
    { status: "toString", code: null, label: "Tostring", tone: "neutral" },
  ])("status $status with code $code reads $label", ({ status, code, label, tone }) => {
    expect(connectionStatus({ status, last_error_code: code })).toEqual({ label, tone });
  });

  it.each([
    [0, "0 verbundene Konten"],
    [1, "1 verbundenes Konto"],
    [5, "5 verbundene Konten"],
  ])("%i connections: %s", (n, text) => {
    expect(connectedAccountsLabel(n)).toBe(text);
  });
});
