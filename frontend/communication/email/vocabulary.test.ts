import { describe, expect, it } from "vitest";
import type { EmailSuggestion } from "./types";
import {
  canConnectMailbox,
  confidenceLabel,
  mailboxStatus,
  senderLabel,
  splitSuggestions,
  suggestionTypeIcon,
  suggestionTypeLabel,
  type MailboxForm,
} from "./vocabulary";
import { Calendar, SquareCheckBig, StickyNote } from "../../ui/kit";

describe("confidenceLabel", () => {
  it.each([
    [1, "sehr sicher"],
    [0.85, "sehr sicher"],
    [0.849, "wahrscheinlich"],
    [0.6, "wahrscheinlich"],
    [0.59, "unsicher"],
    [0, "unsicher"],
    [null, null],
    [undefined, null],
    [Number.NaN, null],
  ])("%s → %s", (confidence, label) => {
    expect(confidenceLabel(confidence)).toBe(label);
  });
});

describe("splitSuggestions", () => {
  const row = (id: string, status: string) => ({ id, status }) as EmailSuggestion;
  it.each([
    { list: [], open: [], auto: [] },
    {
      list: [row("a", "open"), row("b", "auto_created"), row("c", "accepted"), row("d", "open"), row("e", "auto_created"), row("f", "dismissed")],
      open: ["a", "d"],
      auto: ["b", "e"],
    },
    { list: [row("x", "undone"), row("y", "OPEN")], open: [], auto: [] },
  ])("keeps the order of the list and drops other statuses", ({ list, open, auto }) => {
    const split = splitSuggestions(list);
    expect([split.open.map((s) => s.id), split.autoCreated.map((s) => s.id)]).toEqual([open, auto]);
  });
});

describe("senderLabel", () => {
  it.each([
    [{ sender_name: " Sönke Hansen ", sender_email: "s@x.de" }, "Sönke Hansen"],
    [{ sender_name: "   ", sender_email: " s@x.de " }, "s@x.de"],
    [{ sender_name: null, sender_email: "s@x.de" }, "s@x.de"],
    [{ sender_name: null, sender_email: "  " }, "Unbekannter Absender"],
    [{ sender_name: null, sender_email: null }, "Unbekannter Absender"],
  ])("%j → %s", (suggestion, label) => {
    expect(senderLabel(suggestion)).toBe(label);
  });
});

describe("suggestion types", () => {
  it.each([
    ["task", "Aufgabe", SquareCheckBig],
    ["event", "Termin", Calendar],
    ["note", "Notiz", StickyNote],
    ["call", undefined, SquareCheckBig],
    ["constructor", undefined, SquareCheckBig],
  ])("%s → %s", (type, label, icon) => {
    expect([suggestionTypeLabel(type), suggestionTypeIcon(type)]).toEqual([label, icon]);
  });
});

describe("mailboxStatus", () => {
  it.each([
    [{ sync_status: "error", sync_enabled: true }, { label: "Fehler beim Abruf", tone: "danger" }],
    [{ sync_status: "error", sync_enabled: false }, { label: "Fehler beim Abruf", tone: "danger" }],
    [{ sync_status: "ok", sync_enabled: true }, { label: "Aktiv", tone: "success" }],
    [{ sync_status: "pending", sync_enabled: true }, { label: "Aktiv", tone: "success" }],
    [{ sync_status: null, sync_enabled: false }, { label: "Pausiert", tone: "warning" }],
  ])("%j → %j", (account, status) => {
    expect(mailboxStatus(account)).toEqual(status);
  });
});

describe("canConnectMailbox", () => {
  const form: MailboxForm = { emailAddress: "vertrieb@firma.de", password: "geheim", host: "imap.ionos.de", port: "993", username: "" };
  it.each([
    [{}, true],
    [{ emailAddress: "  vertrieb@firma.de  " }, true],
    [{ emailAddress: "vertrieb@firma" }, false],
    [{ emailAddress: "ver trieb@firma.de" }, false],
    [{ emailAddress: "a@b@c.de" }, false],
    [{ password: "" }, false],
    [{ password: "   " }, true],
    [{ host: "  " }, false],
    [{ port: "0" }, false],
    [{ port: "" }, false],
    [{ port: "abc" }, false],
    [{ port: "143.5" }, true],
  ])("%j → %s", (patch, enabled) => {
    expect(canConnectMailbox({ ...form, ...patch })).toBe(enabled);
  });
});
