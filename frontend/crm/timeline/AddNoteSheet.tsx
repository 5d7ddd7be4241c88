// "Notiz hinzufügen": an optional title and the note's text. Dismissing the sheet is its cancel.
import { useState } from "react";
import { Button, Input, Sheet, submitOnEnter, textStyle, useWriteGuard } from "../../ui/kit";
import { useTextShades, useTheme } from "../../ui/theme";
import { TEXT_LIMITS } from "../../data/textLimits";

export interface AddNoteSheetProps {
  visible: boolean;
  isSubmitting: boolean;
  errorMessage: string | null;
  /** The save; a promise keeps the sheet busy and open until it settles (one save at a time). */
  onSubmit: (input: { note: string; title?: string }) => void | Promise<unknown>;
  onClose: () => void;
}

export function AddNoteSheet({ visible, isSubmitting, errorMessage, onSubmit, onClose }: AddNoteSheetProps) {
  const { colors, space, type } = useTheme();
  const { dangerText } = useTextShades();
  const [title, setTitle] = useState("");
  const [note, setNote] = useState("");
  const guard = useWriteGuard();
  const saving = isSubmitting || guard.busy;
  const canSave = note.trim() !== "" && !saving;
  const submit = () =>
    void guard.run(() => {
      const trimmedTitle = title.trim();
      return onSubmit(trimmedTitle === "" ? { note: note.trim() } : { note: note.trim(), title: trimmedTitle });
    });
  // While the note is being saved the sheet stays, with its text, until the answer is shown.
  const close = () => {
    if (!isSubmitting && !guard.running()) onClose();
  };
  return (
    <Sheet visible={visible} onClose={close} accessibilityLabel="Notiz hinzufügen">
      <div onKeyDown={submitOnEnter(canSave, submit)} style={{ display: "flex", flexDirection: "column", padding: space.lg, gap: space.md }}>
        <h2 style={{ margin: 0, ...textStyle(type.title), color: colors.fg }}>Notiz hinzufügen</h2>
        <Input label="Titel (optional)" value={title} onChangeText={setTitle} maxLength={TEXT_LIMITS["lead_activities.title"]} />
        <Input label="Notiz" value={note} onChangeText={setNote} maxLength={TEXT_LIMITS["lead_activities.description"]} multiline autoFocus />
        {errorMessage ? (
          <div role="alert" style={{ fontSize: 12, lineHeight: "16px", color: dangerText }}>
            {errorMessage}
          </div>
        ) : null}
        <Button
          label="Speichern"
          loading={saving}
          disabled={!canSave}
          onPress={submit}
        />
      </div>
    </Sheet>
  );
}
