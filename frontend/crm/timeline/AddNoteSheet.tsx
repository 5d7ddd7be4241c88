// "Notiz hinzufügen": an optional title and the note's text. Dismissing the sheet is its cancel.
import { useState } from "react";
import { Button, Input, Sheet, submitOnEnter, textStyle } from "../../ui/kit";
import { useTextShades, useTheme } from "../../ui/theme";

export interface AddNoteSheetProps {
  visible: boolean;
  isSubmitting: boolean;
  errorMessage: string | null;
  onSubmit: (input: { note: string; title?: string }) => void;
  onClose: () => void;
}

export function AddNoteSheet({ visible, isSubmitting, errorMessage, onSubmit, onClose }: AddNoteSheetProps) {
  const { colors, space, type } = useTheme();
  const { dangerText } = useTextShades();
  const [title, setTitle] = useState("");
  const [note, setNote] = useState("");
  const canSave = note.trim() !== "" && !isSubmitting;
  const submit = () => {
    const trimmedTitle = title.trim();
    onSubmit(trimmedTitle === "" ? { note: note.trim() } : { note: note.trim(), title: trimmedTitle });
  };
  return (
    <Sheet visible={visible} onClose={onClose} accessibilityLabel="Notiz hinzufügen">
      <div onKeyDown={submitOnEnter(canSave, submit)} style={{ display: "flex", flexDirection: "column", padding: space.lg, gap: space.md }}>
        <h2 style={{ margin: 0, ...textStyle(type.title), color: colors.fg }}>Notiz hinzufügen</h2>
        <Input label="Titel (optional)" value={title} onChangeText={setTitle} />
        <Input label="Notiz" value={note} onChangeText={setNote} multiline autoFocus />
        {errorMessage ? (
          <div role="alert" style={{ fontSize: 12, lineHeight: "16px", color: dangerText }}>
            {errorMessage}
          </div>
        ) : null}
        <Button
          label="Speichern"
          loading={isSubmitting}
          disabled={!canSave}
          onPress={submit}
        />
      </div>
    </Sheet>
  );
}
