// "Unternehmen bearbeiten": name, website, city, type and league; delete behind a confirmation.
import { useState } from "react";
import { Input, useToast } from "../../ui/kit";
import { useDeleteCompany, useUpdateCompany } from "../hooks/mutations";
import { EditSheetFrame } from "../screens/EditSheetFrame";
import type { Company } from "../types";
import { TEXT_LIMITS } from "../../data/textLimits";

export interface CompanyEditSheetProps {
  company: Company;
  canDelete: boolean;
  onClose: () => void;
}

export function CompanyEditSheet({ company, canDelete, onClose }: CompanyEditSheetProps) {
  const toast = useToast();
  const update = useUpdateCompany();
  const remove = useDeleteCompany();
  const [name, setName] = useState(company.name);
  const [website, setWebsite] = useState(company.website ?? "");
  const [city, setCity] = useState(company.city ?? "");
  const [companyType, setCompanyType] = useState(company.company_type ?? "");
  const [league, setLeague] = useState(company.league ?? "");

  // The texts go as typed: the data function trims them, and an emptied field clears the value. A
  // failure shows in the frame's error line.
  const save = () =>
    update.mutateAsync({ companyId: company.id, name, website, city, companyType, league }).then(
      () => {
        toast.show("Unternehmen gespeichert.", "success");
        onClose();
      },
      () => undefined,
    );

  return (
    <EditSheetFrame
      title="Unternehmen bearbeiten"
      canSubmit={name.trim() !== ""}
      onSave={save}
      onClose={onClose}
      update={update}
      remove={remove}
      recordId={company.id}
      deletion={
        canDelete
          ? {
              label: "Unternehmen löschen",
              title: "Unternehmen löschen?",
              description: "Das Unternehmen verschwindet aus allen Listen. Das geht nur, wenn keine aktiven Leads daran hängen.",
              deletedToast: "Unternehmen gelöscht.",
              fallbackRoute: "/(app)/(tabs)/crm/companies",
            }
          : undefined
      }
    >
      <Input label="Name" value={name} onChangeText={setName} maxLength={TEXT_LIMITS["companies.name"]} />
      <Input label="Website" value={website} onChangeText={setWebsite} maxLength={TEXT_LIMITS["companies.website"]} autoCapitalize="none" keyboardType="url" placeholder="z. B. https://www.tsv-musterstadt.de" />
      <Input label="Ort" value={city} onChangeText={setCity} maxLength={TEXT_LIMITS["companies.city"]} />
      <Input label="Typ" value={companyType} onChangeText={setCompanyType} maxLength={TEXT_LIMITS["companies.company_type"]} placeholder="z. B. Sportverein, Veranstalter" />
      <Input label="Liga" value={league} onChangeText={setLeague} maxLength={TEXT_LIMITS["companies.league"]} placeholder="z. B. 3. Liga" />
    </EditSheetFrame>
  );
}
