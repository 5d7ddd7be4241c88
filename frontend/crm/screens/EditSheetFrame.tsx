// The frame both edit sheets share: the form sheet with its error line and the danger action, and
// the delete confirmation. After a delete the screen goes back to where the user came from.
import type { ReactNode } from "react";
import { useState } from "react";
import { goBackOr } from "../../ui/app/routing";
import { Dialog, FormSheet, useToast, useWriteGuard } from "../../ui/kit";

/** What the frame reads of a mutation: `submittedAt` orders the two writes' failures. */
interface WriteState {
  isPending: boolean;
  error: Error | null;
  submittedAt: number;
}

/** The error line: the failure of whichever write was tried last (they never run side by side). */
function lastFailure(update: WriteState, remove: WriteState): string | null {
  const failed = [update, remove].filter((write) => write.error !== null);
  failed.sort((a, b) => b.submittedAt - a.submittedAt);
  return failed[0]?.error?.message ?? null;
}

export interface EditSheetFrameProps {
  title: string;
  canSubmit: boolean;
  /** The save; its promise keeps the sheet busy and open until it settles. */
  onSave: () => Promise<unknown>;
  onClose: () => void;
  update: WriteState;
  remove: WriteState & { mutateAsync: (id: string) => Promise<unknown> };
  recordId: string;
  /** Shown only when given: the delete action, its confirmation and where to go back to. */
  deletion?: { label: string; title: string; description: string; deletedToast: string; fallbackRoute: string };
  children: ReactNode;
}

export function EditSheetFrame({ title, canSubmit, onSave, onClose, update, remove, recordId, deletion, children }: EditSheetFrameProps) {
  const toast = useToast();
  const [confirming, setConfirming] = useState(false);
  const errorMessage = lastFailure(update, remove);
  // One write at a time, the save or the delete, so the two writes' failures come one after the
  // other and a double press on "Löschen" deletes once.
  const guard = useWriteGuard();
  const askToDelete = guard.whenIdle(() => {
    if (!update.isPending) setConfirming(true);
  });
  const confirmDelete = ({ deletedToast, fallbackRoute }: NonNullable<EditSheetFrameProps["deletion"]>) =>
    void guard.run(() =>
      remove.mutateAsync(recordId).then(
        () => {
          setConfirming(false);
          toast.show(deletedToast, "success");
          onClose();
          goBackOr(fallbackRoute);
        },
        () => setConfirming(false),
      ),
    );
  return (
    <>
      <FormSheet
        visible
        title={title}
        canSubmit={canSubmit && !update.isPending && !remove.isPending}
        isSubmitting={update.isPending || guard.busy}
        errorMessage={errorMessage}
        onSubmit={() => guard.run(onSave)}
        onClose={onClose}
        dangerLabel={deletion?.label}
        onDanger={deletion ? askToDelete : undefined}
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
          onConfirm={() => confirmDelete(deletion)}
        />
      )}
    </>
  );
}
