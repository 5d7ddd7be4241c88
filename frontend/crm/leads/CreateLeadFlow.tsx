// "Lead anlegen": a lead for a chosen or a newly created company, with an optional primary contact,
// priority and source. The new lead is assigned to its creator and opened.
import { useCallback, useState } from "react";
import { useAuthSession } from "../../data";
import { useTextShades } from "../../ui/theme/textShades";
import { Button, SearchPickerSheet, SelectSheet, Sheet, textStyle, useToast, useWriteGuard } from "../../ui/kit";
import { pushRoute } from "../../ui/app/routing";
import { useTheme } from "../../ui/theme";
import { CreateCompanyFlow, type PickedCompany } from "../companies/CreateCompanyFlow";
import { fetchCompanies } from "../data/companies";
import { assignLead } from "../data/writes";
import { useCreateLead } from "../hooks/mutations";
import { useCompanyContacts } from "../hooks/queries";
import { LEAD_ROUTE } from "../screens/routes";
import type { CompanyListRow, CreateLeadParams, LeadPriority } from "../types";
import { labelForSourceType, leadPriorityLabels, leadPriorityOptions, sourceTypeOptions } from "../vocabulary/labels";

export interface CreateLeadFlowProps {
  workspaceId: string;
  onDone: () => void;
  onCancel: () => void;
}

type Mode = "form" | "search" | "newCompany" | "contact" | "priority" | "source";
const TITLE = "Lead anlegen";

export interface LeadChoices {
  companyId: string;
  contactId: string | null;
  priority: LeadPriority;
  sourceType: string | null;
}

/** The creation's parameters; no contact and no source are left out. */
export function createLeadParams(workspaceId: string, choices: LeadChoices): CreateLeadParams {
  const params: CreateLeadParams = { p_workspace_id: workspaceId, p_company_id: choices.companyId, p_priority: choices.priority };
  if (choices.contactId) params.p_primary_contact_id = choices.contactId;
  if (choices.sourceType) params.p_source_type = choices.sourceType;
  return params;
}

export function CreateLeadFlow({ workspaceId, onDone, onCancel }: CreateLeadFlowProps) {
  const { colors, space, type } = useTheme();
  const { dangerText } = useTextShades();
  const { session } = useAuthSession();
  const create = useCreateLead(workspaceId);
  const [mode, setMode] = useState<Mode>("form");
  const [company, setCompany] = useState<PickedCompany | null>(null);
  const [contactId, setContactId] = useState<string | null>(null);
  const [priority, setPriority] = useState<LeadPriority>("MEDIUM");
  const [sourceType, setSourceType] = useState<string | null>(null);
  const [errorMessage, setErrorMessage] = useState<string | null>(null);
  // The whole sequence (create, then assign) counts as one submission: the button stays inactive
  // and the sheet open until it ends.
  const guard = useWriteGuard();
  const toast = useToast();
  const contacts = useCompanyContacts(company?.id);
  const contact = contacts.data?.find((c) => c.id === contactId);

  const searchCompanies = useCallback(
    (text: string) => fetchCompanies({ workspaceId, page: 0, search: text === "" ? undefined : text }),
    [workspaceId],
  );
  const choose = (picked: PickedCompany) => {
    setCompany(picked);
    setContactId(null);
    setMode("form");
  };

  const submit = () =>
    guard.run(async () => {
      if (!company) return;
      setErrorMessage(null);
      const created = (async () => {
        const id = await create.mutateAsync(createLeadParams(workspaceId, { companyId: company.id, contactId, priority, sourceType }));
        const userId = session?.user.id;
        // The lead exists either way; a failed self-assignment leaves it unassigned.
        if (userId) await assignLead(id, userId).catch(() => undefined);
        return id;
      })();
      await guard.settle(
        created,
        {
          done: (id) => {
            onDone();
            pushRoute(LEAD_ROUTE + id);
          },
          failed: setErrorMessage,
        },
        {
          done: (id) => toast.show(`Lead für „${company.name}“ angelegt.`, "success", [{ label: "Ansehen", onPress: () => pushRoute(LEAD_ROUTE + id) }]),
          failed: (message) => toast.show(message, "danger"),
        },
      );
    });

  if (mode === "newCompany") {
    return <CreateCompanyFlow workspaceId={workspaceId} onDone={() => setMode("form")} onCancel={() => setMode("form")} onCreated={choose} />;
  }

  return (
    <>
      <Sheet visible onClose={guard.whenIdle(onCancel)} accessibilityLabel={TITLE}>
        <div style={{ display: "flex", flexDirection: "column", gap: space.md, padding: space.lg }}>
          <h2 style={{ margin: 0, ...textStyle(type.title), color: colors.fg }}>{TITLE}</h2>
          {company ? (
            <Button variant="secondary" label={`Unternehmen: ${company.name}`} onPress={() => setMode("search")} />
          ) : (
            <div style={{ display: "flex", gap: space.sm }}>
              <Button variant="secondary" label="Unternehmen suchen" onPress={() => setMode("search")} style={{ flex: 1 }} />
              <Button variant="secondary" label="Neues Unternehmen" onPress={() => setMode("newCompany")} style={{ flex: 1 }} />
            </div>
          )}
          <Button
            variant="secondary"
            label={contact ? `Kontakt: ${contact.full_name ?? ""}` : "Hauptkontakt wählen (optional)"}
            disabled={!company}
            onPress={() => setMode("contact")}
          />
          <Button variant="secondary" label={`Priorität: ${leadPriorityLabels[priority]}`} onPress={() => setMode("priority")} />
          <Button
            variant="secondary"
            label={`Quelle: ${sourceType ? labelForSourceType(sourceType) : "nicht angegeben"}`}
            onPress={() => setMode("source")}
          />
          {errorMessage && (
            <div role="alert" style={{ ...textStyle(type.caption), color: dangerText }}>
              {errorMessage}
            </div>
          )}
          <Button label="Lead anlegen" disabled={!company || guard.busy} loading={guard.busy} onPress={() => void submit()} />
          <Button label="Abbrechen" variant="ghost" disabled={guard.busy} onPress={onCancel} />
        </div>
      </Sheet>
      <SearchPickerSheet<CompanyListRow>
        visible={mode === "search"}
        title="Unternehmen wählen"
        placeholder="Firmenname"
        searchFn={searchCompanies}
        keyFor={(row) => row.id}
        renderLabel={(row) => row.name}
        renderSubtitle={(row) => row.city}
        onSelect={(row) => choose({ id: row.id, name: row.name })}
        onClose={() => setMode("form")}
      />
      <SelectSheet
        visible={mode === "contact"}
        title="Hauptkontakt wählen"
        options={(contacts.data ?? []).map((c) => ({ value: c.id, label: c.full_name ?? "" }))}
        selectedValue={contactId}
        clearLabel="Kein Hauptkontakt"
        onSelect={setContactId}
        onClose={() => setMode("form")}
      />
      <SelectSheet
        visible={mode === "priority"}
        title="Priorität wählen"
        options={leadPriorityOptions.map((p) => ({ value: p, label: leadPriorityLabels[p] }))}
        selectedValue={priority}
        clearLabel={null}
        onSelect={(value) => value && setPriority(value as LeadPriority)}
        onClose={() => setMode("form")}
      />
      <SelectSheet
        visible={mode === "source"}
        title="Quelle wählen"
        options={sourceTypeOptions.map((s) => ({ value: s, label: labelForSourceType(s) }))}
        selectedValue={sourceType}
        clearLabel="Nicht angegeben"
        onSelect={setSourceType}
        onClose={() => setMode("form")}
      />
    </>
  );
}
