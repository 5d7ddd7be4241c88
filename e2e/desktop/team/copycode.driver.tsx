// Desktop driver: anna invites a new address on the team screen; once the code shows, the press on
// "Nur Code kopieren" is left to the test outside the window (copycode.desktop.sh), which makes it
// with the real mouse, so the web view sees a user's gesture. The driver hands over the code and
// where the button sits, then reports whether the button took the copy.
import { driveApp } from "../driveApp";
import { button, click, dialog, exact, fill, named, signIn, starts, until } from "../interact";
import { reportToTest, testParam } from "../params";

const steps: string[] = [];
const invite = dialog("Mitarbeiter einladen");

async function drive(): Promise<Record<string, unknown>> {
  await signIn(testParam("email"), testParam("password"));
  steps.push("signed in");
  await click("Mehr", starts("Mehr"));
  await until("more screen", () => location.pathname.endsWith("/mehr"));
  // The more screen lists nothing of its own yet: the team screen is reached by its address.
  history.pushState(null, "", "/mehr/team");
  dispatchEvent(new PopStateEvent("popstate"));
  await until("member count", () => /\d+ Mitglied(er)?/.test(document.body.innerText));
  steps.push("team screen");
  await click("Einladen", exact("Einladen"));
  await fill("E-Mail", testParam("invitee"));
  await click("role button", exact("Rolle: Rolle wählen"), invite);
  await click("Vertrieb", exact("Vertrieb"), dialog("Rolle wählen"));
  await click("Einladung senden", exact("Einladung senden"), invite);
  const code = await until("code", () => document.querySelector('[data-testid="invitation-code"]')?.textContent?.trim(), 30_000);
  steps.push("code shown");
  const copy = await button("Nur Code kopieren", exact("Nur Code kopieren"), invite);
  copy.scrollIntoView({ block: "center" });
  await new Promise((r) => requestAnimationFrame(r));
  const box = copy.getBoundingClientRect();
  await reportToTest("team-code-shown.txt", {
    code,
    x: Math.round(box.left + box.width / 2),
    y: Math.round(box.top + box.height / 2),
    viewWidth: innerWidth,
    viewHeight: innerHeight,
  });
  await until("Code kopiert ✓", () => named(copy) === "Code kopiert ✓", 60_000);
  steps.push("copied");
  return { ok: true, steps };
}

export default function run() {
  driveApp("team-copy.txt", drive, { steps, screenEnd: true });
}
