import { describe, expect, it } from "vitest";
import {
  draftConfirmation,
  extractAiClassificationLabel,
  extractAiSummaryText,
  isWaitingDraft,
  messageTime,
  newIdempotencyKey,
  participantAddresses,
  replySubject,
  subjectLabel,
  threadSubtitle,
  threadTime,
  unreadCount,
} from "./conversationText";

const circular: Record<string, unknown> = {};
circular.self = circular;

describe("extractAiSummaryText", () => {
  it.each([
    [null, null],
    [undefined, null],
    ["  Kurz gesagt.  ", "Kurz gesagt."],
    ["   ", null],
    [{ text: "  Wort  " }, "Wort"],
    [{ summary: "", content: "Der Inhalt" }, "Der Inhalt"],
    [{ summary: "   ", text: 7, content: null, result: "Ergebnis" }, "Ergebnis"],
    [{ summary: "Zuerst", text: "Danach" }, "Zuerst"],
    [42, "42"],
    [true, "true"],
    [["a", "b"], '["a","b"]'],
    [{ label: "Anfrage" }, '{"label":"Anfrage"}'],
    [{}, "{}"],
  ])("%j → %j", (value, text) => {
    expect(extractAiSummaryText(value)).toBe(text);
  });

  it("gives nothing for a value that cannot be written as JSON", () => {
    expect([extractAiSummaryText(circular), extractAiSummaryText(10n)]).toEqual([null, null]);
  });
});

describe("extractAiClassificationLabel", () => {
  it.each([
    [null, null],
    [undefined, null],
    [" Anfrage ", "Anfrage"],
    ["", null],
    [{ label: "Terminwunsch", confidence: 0.8 }, "Terminwunsch"],
    [{ label: " ", category: "Rechnung" }, "Rechnung"],
    [{ type: "Rückruf" }, "Rückruf"],
    [{ classification: " Angebot " }, "Angebot"],
    [{ label: 3, name: "Anfrage" }, null],
    [{}, null],
    [["Anfrage"], null],
    [42, null],
    [false, null],
  ])("%j → %j", (value, label) => {
    expect(extractAiClassificationLabel(value)).toBe(label);
  });
});

describe("subjects", () => {
  it.each([
    // shown subject, reply subject
    ["Anfrage Bandenwerbung", "Anfrage Bandenwerbung", "Re: Anfrage Bandenwerbung"],
    ["  Angebot  ", "Angebot", "Re:   Angebot  "],
    ["   ", "(kein Betreff)", "Re:    "],
    ["Re: Angebot Hafenfest", "Re: Angebot Hafenfest", "Re: Re: Angebot Hafenfest"],
    ["", "(kein Betreff)", "Re:"],
    [null, "(kein Betreff)", "Re:"],
  ])("%j is shown as %j and answered as %j", (subject, shown, reply) => {
    expect([subjectLabel(subject), replySubject(subject)]).toEqual([shown, reply]);
  });
});

describe("participants", () => {
  it.each([
    [["a@x.de", "b@y.de"], ["a@x.de", "b@y.de"]],
    [["a@x.de", 7, null], ["a@x.de"]],
    ["a@x.de", []],
    [{ 0: "a@x.de" }, []],
    [null, []],
  ])("%j → %j", (value, addresses) => {
    expect(participantAddresses(value)).toEqual(addresses);
  });

  it.each([
    [["a@x.de", "b@y.de"], 3, "a@x.de, b@y.de"],
    [[], 1, "1 Nachricht"],
    [[], 3, "3 Nachrichten"],
    [[], 0, "0 Nachrichten"],
  ])("the subtitle of %j with %i messages is %j", (addresses, count, subtitle) => {
    expect(threadSubtitle(addresses, count)).toBe(subtitle);
  });

  it.each([
    [["a@x.de", "b@y.de"], "Die E-Mail wird tatsächlich an a@x.de, b@y.de verschickt. Bitte vorher den Text oben geprüft haben."],
    [[], "Die E-Mail wird tatsächlich an die Teilnehmer dieser Unterhaltung verschickt. Bitte vorher den Text oben geprüft haben."],
  ])("the confirmation for %j", (addresses, text) => {
    expect(draftConfirmation(addresses)).toBe(text);
  });
});

describe("isWaitingDraft", () => {
  const draft = { created_by_agent: true, status: "pending_approval", sent_message_id: null };
  it.each([
    [{}, true],
    [{ created_by_agent: false }, false],
    [{ status: "rejected" }, false],
    [{ sent_message_id: "m1" }, false],
    [{ status: "sent", sent_message_id: null }, true],
  ])("%j → %s", (patch, waiting) => {
    expect(isWaitingDraft({ ...draft, ...patch })).toBe(waiting);
  });
});

describe("unreadCount", () => {
  it("counts the conversations marked unread", () => {
    expect(unreadCount([{ is_read: false }, { is_read: true }, { is_read: false }])).toBe(2);
    expect(unreadCount([])).toBe(0);
  });
});

describe("times", () => {
  const now = new Date(2026, 11, 14, 15, 30);
  it.each([
    [new Date(2026, 11, 14, 9, 5).toISOString(), "09:05"],
    [new Date(2026, 11, 14, 0, 0).toISOString(), "00:00"],
    [new Date(2026, 11, 13, 23, 59).toISOString(), "13.12."],
    [new Date(2025, 11, 14, 9, 5).toISOString(), "14.12."],
    [null, null],
    ["kein Datum", null],
  ])("a list row of %s shows %j", (iso, text) => {
    expect(threadTime(iso, now)).toBe(text);
  });

  const at = (d: Date) => d.toISOString();
  it.each([
    [{ sent_at: at(new Date(2026, 11, 14, 9, 5)), received_at: at(new Date(2026, 11, 15, 9, 5)), created_at: null }, "Mo., 14.12., 09:05"],
    [{ sent_at: null, received_at: at(new Date(2026, 11, 15, 10, 0)), created_at: at(new Date(2026, 11, 16, 10, 0)) }, "Di., 15.12., 10:00"],
    [{ sent_at: null, received_at: null, created_at: at(new Date(2026, 11, 16, 8, 1)) }, "Mi., 16.12., 08:01"],
    [{ sent_at: null, received_at: null, created_at: null }, null],
  ])("a message of %j shows %j", (message, text) => {
    expect(messageTime(message)).toBe(text);
  });
});

describe("newIdempotencyKey", () => {
  it("is the time in milliseconds and random base-36 digits, new for every send", () => {
    const keys = [newIdempotencyKey(), newIdempotencyKey()];
    for (const key of keys) expect(key).toMatch(/^\d{13}-[0-9a-z]+$/);
    expect(keys[0]).not.toBe(keys[1]);
  });
});
