// Enter in a single-line field of a form sheet presses its primary button, as desktop forms do.
import type { KeyboardEvent } from "react";

/**
 * A key handler for a form's container: Enter in a single-line text field (not in a multi-line
 * one, not while an input method composes, not with a modifier) submits when the form may be
 * submitted and is otherwise swallowed, so it never reaches anything behind the sheet. A field
 * that handles Enter itself marks the event as handled and is left alone.
 */
export function submitOnEnter(canSubmit: boolean, onSubmit: () => void) {
  return (event: KeyboardEvent<HTMLElement>) => {
    if (event.key !== "Enter" || event.defaultPrevented || event.nativeEvent.isComposing) return;
    if (event.shiftKey || event.ctrlKey || event.altKey || event.metaKey) return;
    const target = event.target as HTMLElement;
    if (!(target instanceof HTMLInputElement) || !TEXT_INPUT_TYPES.has(target.type)) return;
    event.preventDefault();
    if (canSubmit) onSubmit();
  };
}

const TEXT_INPUT_TYPES = new Set(["text", "search", "email", "tel", "url", "password", "number"]);
