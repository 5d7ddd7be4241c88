// "Bearbeiten" and "Löschen" below a note of the timeline.
import { useQueryClient } from "@tanstack/react-query";
import { useState } from "react";
import { Button, Dialog, FormSheet, Input, useToast } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { deleteLeadNote, updateLeadNote } from "../data/writes";
import { crmKeys } from "../keys";
import type { LeadActivity } from "../types";
import { TEXT_LIMITS } from "../../data/textLimits";

const UNKNOWN_ERROR = "Unbekannter Fehler.";

export function NoteActions({ activity }: { activity: LeadActivity }) {
  const { space } = useTheme();
  const client = useQueryClient();
  const toast = useToast();
  const [open, setOpen] = useState<"edit" | "delete" | null>(null);
  return (
    <div style={{ display: "flex", gap: space.sm, marginTop: space.xs }}>
      <Button label="Bearbeiten" size="sm" variant="ghost" onPress={() => setOpen("edit")} />
      <Button label="Löschen" size="sm" variant="dangerGhost" onPress={() => setOpen("delete")} />
      {open === "edit" && <EditNoteSheet activity={activity} onClose={() => setOpen(null)} />}
      <Dialog
        visible={open === "delete"}
        title="Notiz löschen?"
        description="Die Notiz verschwindet aus der Timeline."
        confirmLabel="Löschen"
        confirmVariant="danger"
        onCancel={() => setOpen(null)}
        onConfirm={() => {
          setOpen(null);
          deleteLeadNote(activity.id).then(
            () => {
              void client.invalidateQueries({ queryKey: crmKeys.all });
              toast.show("Notiz gelöscht.", "success");
            },
            (error: unknown) => toast.show(error instanceof Error && error.message ? error.message : UNKNOWN_ERROR, "danger"),
          );
        }}
      />
    </div>
  );
}

function EditNoteSheet({ activity, onClose }: { activity: LeadActivity; onClose: () => void }) {
  const client = useQueryClient();
  const [title, setTitle] = useState(activity.title ?? "");
  const [body, setBody] = useState(activity.description ?? "");
  const [errorMessage, setErrorMessage] = useState<string | null>(null);
  return (
    <FormSheet
      visible
      title="Notiz bearbeiten"
      canSubmit={body.trim() !== ""}
      errorMessage={errorMessage}
      onClose={onClose}
      onSubmit={() => {
        setErrorMessage(null);
        // The sheet stays busy until the answer; a failure is told once, in its error line, and
        // the text stays to try again.
        return updateLeadNote({ activityId: activity.id, title, body }).then(
          () => {
            void client.invalidateQueries({ queryKey: crmKeys.all });
            onClose();
          },
          (error: unknown) => setErrorMessage(error instanceof Error && error.message ? error.message : UNKNOWN_ERROR),
        );
      }}
    >
      <Input label="Titel (optional)" value={title} onChangeText={setTitle} maxLength={TEXT_LIMITS["lead_activities.title"]} />
      <Input label="Notiz" value={body} onChangeText={setBody} maxLength={TEXT_LIMITS["lead_activities.description"]} multiline autoFocus />
    </FormSheet>
  );
}
