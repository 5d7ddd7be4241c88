// "Kontakt anlegen": a contact with an e-mail address is checked against the workspace's contacts
// with the same address before it is saved; one without is saved at once.
import { useCallback, useState } from "react";
import { Button, FormSheet, Input, SearchPickerSheet, useToast, useWriteGuard } from "../../ui/kit";
import { pushRoute } from "../../ui/app/routing";
import { checkContactDuplicates, fetchCompanies } from "../data/companies";
import { DuplicateResultsSheet } from "../duplicates/DuplicateResultsSheet";
import { useCreateContact } from "../hooks/mutations";
import { CONTACT_ROUTE } from "../screens/routes";
import type { CompanyListRow, DuplicateCandidate } from "../types";
import { EMAIL_HINT, isValidEmail } from "./contactLinks";
import { contactDuplicateQuery, createContactParams, type ContactFormValues } from "./contactParams";
import { TEXT_LIMITS } from "../../data/textLimits";

export interface CreateContactFlowProps {
  workspaceId: string;
  onDone: () => void;
  onCancel: () => void;
}

type Texts = Pick<ContactFormValues, "name" | "position" | "email" | "phone">;
const EMPTY: Texts = { name: "", position: "", email: "", phone: "" };
const messageOf = (error: unknown) => (error instanceof Error && error.message) || "Unbekannter Fehler.";

export function CreateContactFlow({ workspaceId, onDone, onCancel }: CreateContactFlowProps) {
  const create = useCreateContact(workspaceId);
  // The check and the create count as one submission: nothing starts again until it has answered.
  const guard = useWriteGuard();
  const toast = useToast();
  const [texts, setTexts] = useState<Texts>(EMPTY);
  const [company, setCompany] = useState<{ id: string; name: string } | null>(null);
  const [isDecisionMaker, setDecisionMaker] = useState(false);
  const [pickerOpen, setPickerOpen] = useState(false);
  const [errorMessage, setErrorMessage] = useState<string | null>(null);
  const [candidates, setCandidates] = useState<DuplicateCandidate[] | null>(null);
  const set = (field: keyof Texts) => (text: string) => setTexts((t) => ({ ...t, [field]: text }));
  const form: ContactFormValues = { ...texts, companyId: company?.id ?? null, isDecisionMaker };

  // One function per workspace: the picker searches again whenever its search function changes.
  const searchCompanies = useCallback(
    (text: string) => fetchCompanies({ workspaceId, page: 0, search: text === "" ? undefined : text }),
    [workspaceId],
  );

  const open = (id: string) => {
    onDone();
    pushRoute(CONTACT_ROUTE + id);
  };

  // A flow that left the screen before the answer tells it in a toast.
  const createNow = async () => {
    const params = createContactParams(workspaceId, form);
    await guard.settle(
      create.mutateAsync(params),
      { done: open, failed: setErrorMessage },
      { done: () => toast.show(`Kontakt „${params.p_full_name}“ angelegt.`, "success"), failed: (message) => toast.show(message, "danger") },
    );
  };

  const next = async () => {
    setErrorMessage(null);
    const query = contactDuplicateQuery(workspaceId, form);
    if (!query) {
      await createNow();
      return;
    }
    try {
      const found = await checkContactDuplicates(query);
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
        canOpen={(c) => Boolean(c.candidate_contact_id)}
        onOpenExisting={(c) => c.candidate_contact_id && open(c.candidate_contact_id)}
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

  const emailValid = isValidEmail(texts.email);
  return (
    <>
      <FormSheet
        visible
        title="Kontakt anlegen"
        submitLabel="Weiter"
        canSubmit={texts.name.trim() !== "" && emailValid}
        isSubmitting={guard.busy}
        errorMessage={errorMessage}
        onSubmit={() => guard.run(next)}
        onClose={onCancel}
      >
        <Input label="Name" value={texts.name} onChangeText={set("name")} maxLength={TEXT_LIMITS["contacts.full_name"]} autoFocus />
        <Input label="Position (optional)" value={texts.position} onChangeText={set("position")} maxLength={TEXT_LIMITS["contacts.job_title"]} />
        <Input
          label="E-Mail (optional)"
          value={texts.email}
          onChangeText={set("email")}
          maxLength={TEXT_LIMITS["contacts.business_email"]}
          autoCapitalize="none"
          keyboardType="email-address"
          errorMessage={emailValid ? null : EMAIL_HINT}
        />
        <Input label="Telefon (optional)" value={texts.phone} onChangeText={set("phone")} maxLength={TEXT_LIMITS["contacts.business_phone"]} keyboardType="phone-pad" />
        <Button
          variant="secondary"
          label={company ? `Unternehmen: ${company.name}` : "Unternehmen wählen (optional)"}
          onPress={() => setPickerOpen(true)}
        />
        <Button
          variant={isDecisionMaker ? "primary" : "secondary"}
          label={isDecisionMaker ? "✓ Entscheider" : "Entscheider?"}
          onPress={() => setDecisionMaker((on) => !on)}
        />
      </FormSheet>
      <SearchPickerSheet<CompanyListRow>
        visible={pickerOpen}
        title="Unternehmen wählen"
        placeholder="Firmenname"
        searchFn={searchCompanies}
        keyFor={(row) => row.id}
        renderLabel={(row) => row.name}
        renderSubtitle={(row) => row.city}
        onSelect={(row) => {
          setCompany({ id: row.id, name: row.name });
          setPickerOpen(false);
        }}
        onClose={() => setPickerOpen(false)}
      />
    </>
  );
}
