// The create menu's "Notiz": choose a lead, then write the note.
import { useCallback, useState } from "react";
import type { CreateFlowProps } from "../../ui/app";
import { SearchPickerSheet, useToast, useWriteGuard } from "../../ui/kit";
import { searchLeadsForPicker } from "../data/leads";
import { useAddLeadNote } from "../hooks/mutations";
import type { LeadPickerRow } from "../types";
import { AddNoteSheet } from "./AddNoteSheet";
import { pickerLabel, pickerSubtitle } from "./timelineRules";

export function CreateNoteFlow({ workspaceId, onDone, onCancel }: CreateFlowProps) {
  const [lead, setLead] = useState<LeadPickerRow | null>(null);
  const search = useCallback((text: string) => searchLeadsForPicker({ workspaceId, search: text.trim() || undefined }), [workspaceId]);
  if (!lead) {
    return (
      <SearchPickerSheet
        visible
        title="Lead wählen"
        placeholder="Firmenname"
        searchFn={search}
        keyFor={(row) => row.id}
        renderLabel={pickerLabel}
        renderSubtitle={pickerSubtitle}
        onSelect={setLead}
        onClose={onCancel}
      />
    );
  }
  return <NoteForLead leadId={lead.id} onDone={onDone} onCancel={onCancel} />;
}

function NoteForLead({ leadId, onDone, onCancel }: { leadId: string; onDone: () => void; onCancel: () => void }) {
  const addNote = useAddLeadNote(leadId);
  const { mounted } = useWriteGuard();
  const toast = useToast();
  // The outcome comes from the call's own promise, so a note saved after the flow left is told too.
  const save = async (input: { note: string; title?: string }) => {
    try {
      await addNote.mutateAsync(input);
      if (mounted()) onDone();
      else toast.show("Notiz gespeichert.", "success");
    } catch (error) {
      if (!mounted()) toast.show((error instanceof Error && error.message) || "Unbekannter Fehler.", "danger");
    }
  };
  return (
    <AddNoteSheet
      visible
      isSubmitting={addNote.isPending}
      errorMessage={addNote.error ? addNote.error.message || "Unbekannter Fehler." : null}
      onSubmit={save}
      onClose={onCancel}
    />
  );
}
