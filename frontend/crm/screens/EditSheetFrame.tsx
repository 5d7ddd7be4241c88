// The frame both edit sheets share: the form sheet with its error line and the danger action, and
// the delete confirmation. After a delete the screen goes back to where the user came from.
import type { ReactNode } from "react";
import { useState } from "react";
import { goBackOr } from "../../ui/app/routing";
import { Dialog, FormSheet, useToast } from "../../ui/kit";

export interface EditSheetFrameProps {
  title: string;
  canSubmit: boolean;
  onSave: () => void;
  onClose: () => void;
  update: { isPending: boolean; error: Error | null };
  remove: {
    isPending: boolean;
    error: Error | null;
    mutate: (id: string, callbacks: { onSuccess: () => void; onError: () => void }) => void;
  };
  recordId: string;
  /** Shown only when given: the delete action, its confirmation and where to go back to. */
  deletion?: { label: string; title: string; description: string; deletedToast: string; fallbackRoute: string };
  children: ReactNode;
}

export function EditSheetFrame({ title, canSubmit, onSave, onClose, update, remove, recordId, deletion, children }: EditSheetFrameProps) {
  const toast = useToast();
  const [confirming, setConfirming] = useState(false);
  const errorMessage = update.error?.message ?? remove.error?.message ?? null;
  return (
    <>
      <FormSheet
        visible
        title={title}
        canSubmit={canSubmit && !update.isPending && !remove.isPending}
        isSubmitting={update.isPending}
        errorMessage={errorMessage}
        onSubmit={onSave}
        onClose={onClose}
        dangerLabel={deletion?.label}
        onDanger={deletion ? () => setConfirming(true) : undefined}
      >
        {children}
      </FormSheet>
      {deletion && (
        <Dialog
          visible={confirming}
          title={deletion.title}
          description={deletion.description}
          confirmLabel="Löschen"
          confirmVariant="danger"
          onCancel={() => setConfirming(false)}
          onConfirm={() => {
            remove.mutate(recordId, {
              onSuccess: () => {
                setConfirming(false);
                toast.show(deletion.deletedToast, "success");
                onClose();
                goBackOr(deletion.fallbackRoute);
              },
              onError: () => setConfirming(false),
            });
          }}
        />
      )}
    </>
  );
}
