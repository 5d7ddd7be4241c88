import { useLayoutEffect, useState, type RefObject } from "react";

/** The text an element shows, as drawn: each line of it once, joined by commas (pictures drawn as letters left out). */
export function shownText(element: HTMLElement): string {
  // innerText follows the layout (a line per block); a page without layout has only textContent.
  const text = typeof element.innerText === "string" ? element.innerText : (element.textContent ?? "");
  return text
    .split(/\n+/)
    .map((line) => line.replace(/\s+/g, " ").trim())
    .filter((line) => line !== "")
    .join(", ");
}

/** What the element of `ref` shows, read after every render, for the name of the control holding it. */
export function useShownText(ref: RefObject<HTMLElement | null>): string {
  const [text, setText] = useState("");
  // After every render on purpose: any of them may change what the element shows. A text equal
  // to the kept one sets nothing, so it settles after one more render at most.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  useLayoutEffect(() => {
    const next = ref.current ? shownText(ref.current) : "";
    if (next !== text) setText(next);
  });
  return text;
}
