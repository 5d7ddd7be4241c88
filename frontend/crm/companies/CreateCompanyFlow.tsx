// "Unternehmen anlegen": asks the backend for possible duplicates before saving and offers to open
// one of them instead. From the create-lead form it hands the company back instead of opening it.
import { useState } from "react";
import { FormSheet, Input, useToast, useWriteGuard } from "../../ui/kit";
import { pushRoute } from "../../ui/app/routing";
import { DuplicateResultsSheet } from "../duplicates/DuplicateResultsSheet";
import { checkCompanyDuplicates } from "../data/companies";
import { useCreateCompany } from "../hooks/mutations";
import { COMPANY_ROUTE } from "../screens/routes";
import type { DuplicateCandidate } from "../types";
import { companyDuplicateQuery, createCompanyParams, type CompanyFormValues } from "./companyParams";
import { TEXT_LIMITS } from "../../data/textLimits";

export interface PickedCompany {
  id: string;
  name: string;
}

export interface CreateCompanyFlowProps {
  workspaceId: string;
  onDone: () => void;
  onCancel: () => void;
  /** Given: the created or opened company goes here, and nothing is navigated. */
  onCreated?: (company: PickedCompany) => void;
}

const EMPTY: CompanyFormValues = { name: "", website: "", city: "", type: "" };
const messageOf = (error: unknown) => (error instanceof Error && error.message) || "Unbekannter Fehler.";

export function CreateCompanyFlow({ workspaceId, onDone, onCancel, onCreated }: CreateCompanyFlowProps) {
  const create = useCreateCompany(workspaceId);
  // The check and the create count as one submission: nothing starts again until it has answered.
  const guard = useWriteGuard();
  const toast = useToast();
  const [form, setForm] = useState<CompanyFormValues>(EMPTY);
  const [errorMessage, setErrorMessage] = useState<string | null>(null);
  const [candidates, setCandidates] = useState<DuplicateCandidate[] | null>(null);
  const set = (field: keyof CompanyFormValues) => (text: string) => setForm((f) => ({ ...f, [field]: text }));

  const finish = (company: PickedCompany) => {
    if (onCreated) {
      onCreated(company);
      return;
    }
    onDone();
    pushRoute(COMPANY_ROUTE + company.id);
  };

  // A flow that left the screen before the answer tells it in a toast.
  const createNow = async () => {
    const params = createCompanyParams(workspaceId, form);
    await guard.settle(
      create.mutateAsync(params),
      { done: (id) => finish({ id, name: params.p_name }), failed: setErrorMessage },
      { done: () => toast.show(`Unternehmen „${params.p_name}“ angelegt.`, "success"), failed: (message) => toast.show(message, "danger") },
    );
  };

  const next = async () => {
    setErrorMessage(null);
    try {
      const found = await checkCompanyDuplicates(companyDuplicateQuery(workspaceId, form));
      if (found.length > 0) setCandidates(found);
      else await createNow();
    } catch (error) {
      setErrorMessage(messageOf(error));
    }
  };

  if (candidates) {
    return (
      <DuplicateResultsSheet
        visible
        candidates={candidates}
        candidateLabel={(c) => c.candidate_name}
        candidateMatchType={(c) => c.match_type}
        candidateConfidence={(c) => c.confidence}
        canOpen={(c) => Boolean(c.candidate_company_id)}
        onOpenExisting={(c) => c.candidate_company_id && finish({ id: c.candidate_company_id, name: c.candidate_name })}
        onCreateAnyway={() =>
          void guard.run(() => {
            setErrorMessage(null);
            return createNow();
          })
        }
        onCancel={() => setCandidates(null)}
        isCreating={guard.busy}
        errorMessage={errorMessage}
      />
    );
  }

  return (
    <FormSheet
      visible
      title="Unternehmen anlegen"
      submitLabel="Weiter"
      canSubmit={form.name.trim() !== ""}
      isSubmitting={guard.busy}
      errorMessage={errorMessage}
      onSubmit={() => guard.run(next)}
      onClose={onCancel}
    >
      <Input label="Name" value={form.name} onChangeText={set("name")} maxLength={TEXT_LIMITS["companies.name"]} autoFocus />
      <Input label="Website (optional)" value={form.website} onChangeText={set("website")} maxLength={TEXT_LIMITS["companies.website"]} autoCapitalize="none" keyboardType="url" />
      <Input label="Ort (optional)" value={form.city} onChangeText={set("city")} maxLength={TEXT_LIMITS["companies.city"]} />
      <Input label="Typ (optional)" value={form.type} onChangeText={set("type")} maxLength={TEXT_LIMITS["companies.company_type"]} placeholder="z. B. Sportverein, Veranstalter" />
    </FormSheet>
  );
}
