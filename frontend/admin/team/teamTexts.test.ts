import { describe, expect, it } from "vitest";
import { OFFLINE_ERROR_MESSAGE } from "../../data/connectivity";
import { DEFAULT_ERROR_FALLBACK } from "../../data/errorTranslator";
import { invitationBody, invitationLink, invitationMailto, invitationSubject } from "./invitationTexts";
import { TEAM_ERROR_TEXTS, translateTeamError } from "./teamErrors";
import type { InvitationMessage } from "./types";

describe("translateTeamError", () => {
  it.each([
    ["offline passes unchanged", OFFLINE_ERROR_MESSAGE, OFFLINE_ERROR_MESSAGE],
    ["empty message", "", DEFAULT_ERROR_FALLBACK],
    ["no message", undefined, DEFAULT_ERROR_FALLBACK],
    ["exact code", "last_owner_protected", TEAM_ERROR_TEXTS.last_owner_protected],
    ["code as a word in a sentence", "refused: cannot_modify_higher_role (rank)", TEAM_ERROR_TEXTS.cannot_modify_higher_role],
    ["code after upper-case text", "ERRORnot_org_admin", TEAM_ERROR_TEXTS.not_org_admin],
    ["code glued to a lower-case letter", "xnot_org_admin", DEFAULT_ERROR_FALLBACK],
    ["code glued to an underscore", "not_org_admin_x", DEFAULT_ERROR_FALLBACK],
    ["first table code wins", "self_role_change_denied, permission_denied", TEAM_ERROR_TEXTS.permission_denied],
    ["only_owner_* are told apart", "only_owner_invites_owner", TEAM_ERROR_TEXTS.only_owner_invites_owner],
    ["unknown code", "invitation_expired", DEFAULT_ERROR_FALLBACK],
    ["an invitation to no address", "invalid_email_address", "Bitte eine gültige E-Mail-Adresse eingeben."],
    ["code in upper case is no code", "PERMISSION_DENIED", DEFAULT_ERROR_FALLBACK],
  ])("%s", (_name, message, expected) => {
    expect(translateTeamError(message)).toBe(expected);
  });

  it("has a German text for each of the twelve codes", () => {
    expect(Object.keys(TEAM_ERROR_TEXTS)).toHaveLength(12);
    for (const [code, text] of Object.entries(TEAM_ERROR_TEXTS)) expect(translateTeamError(code)).toBe(text);
  });
});

const message = (over: Partial<InvitationMessage> = {}): InvitationMessage => ({
  token: "ABCDE-FGHJK",
  recipientName: "",
  inviterEmail: null,
  organizationName: null,
  workspaceNames: [],
  ...over,
});

describe("invitation texts", () => {
  it.each([
    [undefined, "Einladung zu RIVO"],
    [null, "Einladung zu RIVO"],
    ["   ", "Einladung zu RIVO"],
    ["  BELURA Demo GmbH ", "Einladung zu RIVO – BELURA Demo GmbH"],
  ])("subject for organization %j", (organization, subject) => {
    expect(invitationSubject(organization)).toBe(subject);
  });

  it("writes the sixteen lines with name, organization, workspaces and inviter", () => {
    const lines = invitationBody(
      message({
        token: "  ABCDE-FGHJK ",
        recipientName: " Jana ",
        inviterEmail: " anna@demo.rivo ",
        organizationName: "BELURA Demo GmbH",
        workspaceNames: [" Vertrieb Nord ", "", "Vertrieb Süd"],
      }),
    ).split("\n");
    expect(lines).toEqual([
      "Hallo Jana,",
      "",
      "du wurdest zu RIVO von BELURA Demo GmbH (Vertrieb Nord, Vertrieb Süd) eingeladen – dort organisieren wir Kunden, Termine und Aufgaben gemeinsam.",
      "",
      "So geht’s:",
      "1. RIVO öffnen (Windows-Programm oder Android-App).",
      "2. Auf der Anmeldeseite „Ich habe eine Einladung“ wählen.",
      "3. Diesen Einladungscode einfügen:",
      "",
      "ABCDE-FGHJK",
      "",
      "Ist RIVO schon installiert, reicht auch ein Klick auf diesen Link:",
      "belura://invite?token=ABCDE-FGHJK",
      "",
      "Bis gleich in RIVO!",
      "anna@demo.rivo",
    ]);
  });

  it.each([
    ["nothing optional", message(), "Hallo,", "du wurdest zu RIVO eingeladen – dort organisieren wir Kunden, Termine und Aufgaben gemeinsam."],
    [
      "blank organization, blank workspace names",
      message({ organizationName: "  ", workspaceNames: [" ", ""] }),
      "Hallo,",
      "du wurdest zu RIVO eingeladen – dort organisieren wir Kunden, Termine und Aufgaben gemeinsam.",
    ],
    [
      "workspaces without organization",
      message({ recipientName: "Jo", workspaceNames: ["Nord"] }),
      "Hallo Jo,",
      "du wurdest zu RIVO (Nord) eingeladen – dort organisieren wir Kunden, Termine und Aufgaben gemeinsam.",
    ],
  ])("leaves out what is missing: %s", (_name, input, greeting, invited) => {
    const lines = invitationBody(input).split("\n");
    expect([lines[0], lines[2]]).toEqual([greeting, invited]);
    expect(lines).toHaveLength(15);
    expect(lines.at(-1)).toBe("Bis gleich in RIVO!");
    expect(invitationBody(message({ inviterEmail: "  " })).endsWith("Bis gleich in RIVO!")).toBe(true);
  });

  it.each([
    ["plain", "ABC", "belura://invite?token=ABC"],
    ["trimmed", "  ABC  ", "belura://invite?token=ABC"],
    ["encoded as a URI component", "a b/c&d=é", "belura://invite?token=a%20b%2Fc%26d%3D%C3%A9"],
  ])("link: %s", (_name, token, link) => {
    expect(invitationLink(token)).toBe(link);
  });

  it("encodes the mailto address, subject and body as URI components, keeping the at sign", () => {
    const input = message({ organizationName: "A & B", recipientName: "Jo" });
    const url = invitationMailto("  jo+team@example.test ", input);
    const [address, query] = url.slice("mailto:".length).split("?");
    expect(address).toBe("jo%2Bteam@example.test");
    expect(query).toBe(`subject=${encodeURIComponent("Einladung zu RIVO – A & B")}&body=${encodeURIComponent(invitationBody(input))}`);
    expect(query).toContain("subject=Einladung%20zu%20RIVO%20%E2%80%93%20A%20%26%20B&body=Hallo%20Jo%2C%0A%0A");
    expect(query).not.toContain("\n");
    const params = new URLSearchParams(query!.replaceAll("+", "%2B"));
    expect(params.get("body")).toBe(invitationBody(input));
  });
});
