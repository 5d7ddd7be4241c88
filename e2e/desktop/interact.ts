// What a desktop driver does in the window as a user would: wait for something to show, press a
// button by its name, fill a labelled field, sign in.

export async function until<T>(what: string, probe: () => T | null | undefined | false, timeout = 20_000): Promise<T> {
  const end = Date.now() + timeout;
  for (;;) {
    const value = probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

export function clickables(scope: ParentNode = document): HTMLElement[] {
  return [...scope.querySelectorAll<HTMLElement>("button, [role=button], [role=checkbox]")].filter(
    (el) => !(el as HTMLButtonElement).disabled && el.getAttribute("aria-disabled") !== "true",
  );
}

export function named(el: HTMLElement): string {
  return (el.getAttribute("aria-label") ?? el.textContent ?? "").trim();
}

// The last enabled button in scope whose name matches, once there is one.
export function button(what: string, match: (name: string) => boolean, scope?: () => ParentNode): Promise<HTMLElement> {
  return until(what, () => clickables(scope?.() ?? document).filter((e) => match(named(e))).at(-1));
}

export async function click(what: string, match: (name: string) => boolean, scope?: () => ParentNode) {
  (await button(what, match, scope)).click();
}

export const exact = (text: string) => (name: string) => name === text;
export const starts = (text: string) => (name: string) => name.startsWith(text);
export const ends = (text: string) => (name: string) => name.endsWith(text);

export async function fill(label: string, value: string) {
  const input = await until(`field ${label}`, () => {
    const found = [...document.querySelectorAll("label")].filter((l) => l.textContent?.trim() === label).at(-1);
    return found ? (document.getElementById(found.htmlFor) as HTMLInputElement | HTMLTextAreaElement | null) : null;
  });
  const proto = input instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
  Object.getOwnPropertyDescriptor(proto, "value")!.set!.call(input, value);
  input.dispatchEvent(new Event("input", { bubbles: true }));
}

export const dialog = (name: string) => () => document.querySelector(`[role=dialog][aria-label="${name}"]`) ?? document;

// Signs in on the sign-in screen and waits for the home screen.
export async function signIn(email: string, password: string) {
  // The sign-in screen may mount again while the stored session is read; fill until it holds.
  await until("sign-in form", () => document.querySelector("label"));
  for (let i = 0; i < 40 && !clickables().some((e) => named(e) === "Anmelden"); i += 1) {
    await fill("E-Mail", email);
    await fill("Passwort", password);
    await new Promise((r) => setTimeout(r, 250));
  }
  await click("Anmelden", exact("Anmelden"));
  await until("home", () => location.pathname.endsWith("/home"), 40_000);
}
