// Sets a new password for the signed-in user after the current one was confirmed.
import { useMutation } from "@tanstack/react-query";
import { useState } from "react";
import { updatePassword } from "../../data/auth";
import { translateAuthError } from "../../data/authErrors";
import { useAuthSession } from "../../data/session";
import { FormSheet, Input, useToast } from "../../ui/kit";
import { confirmCurrentPassword } from "./identity";
import { checkNewPassword } from "./passwordRules";

export function ChangePasswordSheet({ onClose }: { onClose: () => void }) {
  const toast = useToast();
  const { session } = useAuthSession();
  const [current, setCurrent] = useState("");
  const [password, setPassword] = useState("");
  const [repeat, setRepeat] = useState("");
  const check = checkNewPassword(password, repeat);
  const change = useMutation({
    mutationFn: async (next: string) => {
      await confirmCurrentPassword(session?.user.email, current);
      try {
        await updatePassword(next);
      } catch (error) {
        throw new Error(translateAuthError(error));
      }
    },
    onSuccess: () => {
      toast.show("Passwort geändert.", "success");
      onClose();
    },
  });
  const canSubmit = current !== "" && check.isValid && !change.isPending;
  const submit = () => {
    // The sheet stays busy until the answer; a failure shows from the mutation's state.
    if (canSubmit) return change.mutateAsync(password).catch(() => undefined);
  };

  return (
    <FormSheet
      visible
      title="Passwort ändern"
      canSubmit={canSubmit}
      isSubmitting={change.isPending}
      errorMessage={change.isError ? change.error.message : null}
      onSubmit={submit}
      onClose={onClose}
    >
      <Input
        label="Aktuelles Passwort"
        value={current}
        onChangeText={setCurrent}
        secureTextEntry
        autoComplete="current-password"
        autoCapitalize="none"
        autoFocus
      />
      <Input
        label="Neues Passwort"
        value={password}
        onChangeText={setPassword}
        secureTextEntry
        autoComplete="new-password"
        autoCapitalize="none"
        errorMessage={check.newPasswordError}
      />
      <Input
        label="Neues Passwort wiederholen"
        value={repeat}
        onChangeText={setRepeat}
        secureTextEntry
        autoComplete="new-password"
        autoCapitalize="none"
        errorMessage={check.repeatError}
        onSubmitEditing={submit}
      />
    </FormSheet>
  );
}
