// "Kontakt bearbeiten": first and last name, position, e-mail, phone and the decision-maker mark;
// delete behind a confirmation.
import { useState } from "react";
import { ChoiceChip, Input, useToast } from "../../ui/kit";
import { useDeleteContact, useUpdateContact } from "../hooks/mutations";
import { EditSheetFrame } from "../screens/EditSheetFrame";
import type { Contact } from "../types";
import { EMAIL_HINT, isValidEmail } from "./contactLinks";
import { TEXT_LIMITS } from "../../data/textLimits";

export interface ContactEditSheetProps {
  contact: Contact;
  canDelete: boolean;
  onClose: () => void;
}

/** Saving needs a first or a last name and a valid (or empty) e-mail address. */
export function canSaveContact(firstName: string, lastName: string, email: string): boolean {
  return (firstName.trim() !== "" || lastName.trim() !== "") && isValidEmail(email);
}

export function ContactEditSheet({ contact, canDelete, onClose }: ContactEditSheetProps) {
  const toast = useToast();
  const update = useUpdateContact();
  const remove = useDeleteContact();
  const [firstName, setFirstName] = useState(contact.first_name ?? "");
  const [lastName, setLastName] = useState(contact.last_name ?? "");
  const [jobTitle, setJobTitle] = useState(contact.job_title ?? "");
  const [email, setEmail] = useState(contact.business_email ?? "");
  const [phone, setPhone] = useState(contact.business_phone ?? "");
  const [isDecisionMaker, setDecisionMaker] = useState(contact.is_decision_maker);

  // A failure shows in the frame's error line.
  const save = () =>
    update.mutateAsync({ contactId: contact.id, firstName, lastName, jobTitle, email, phone, isDecisionMaker }).then(
      () => {
        toast.show("Kontakt gespeichert.", "success");
        onClose();
      },
      () => undefined,
    );

  return (
    <EditSheetFrame
      title="Kontakt bearbeiten"
      canSubmit={canSaveContact(firstName, lastName, email)}
      onSave={save}
      onClose={onClose}
      update={update}
      remove={remove}
      recordId={contact.id}
      deletion={
        canDelete
          ? {
              label: "Kontakt löschen",
              title: "Kontakt löschen?",
              description: "Der Kontakt verschwindet aus allen Listen.",
              deletedToast: "Kontakt gelöscht.",
              fallbackRoute: "/(app)/(tabs)/crm/contacts",
            }
          : undefined
      }
    >
      <Input label="Vorname" value={firstName} onChangeText={setFirstName} maxLength={TEXT_LIMITS["contacts.first_name"]} />
      <Input label="Nachname" value={lastName} onChangeText={setLastName} maxLength={TEXT_LIMITS["contacts.last_name"]} />
      <Input label="Position" value={jobTitle} onChangeText={setJobTitle} maxLength={TEXT_LIMITS["contacts.job_title"]} />
      <Input
        label="E-Mail"
        value={email}
        onChangeText={setEmail}
        maxLength={TEXT_LIMITS["contacts.business_email"]}
        autoCapitalize="none"
        keyboardType="email-address"
        errorMessage={isValidEmail(email) ? null : EMAIL_HINT}
      />
      <Input label="Telefon" value={phone} onChangeText={setPhone} maxLength={TEXT_LIMITS["contacts.business_phone"]} keyboardType="phone-pad" />
      <div>
        <ChoiceChip label="Entscheider" selected={isDecisionMaker} onPress={() => setDecisionMaker((on) => !on)} />
      </div>
    </EditSheetFrame>
  );
}
