import { useAuthSession } from "../../../data";
import { LoadingScreen } from "../LoadingScreen";
import { Redirect } from "../routing";
import { HOME_ROUTE, LOGIN_ROUTE } from "./admission";

export function IndexRedirect() {
  const { session, isLoading } = useAuthSession();
  if (isLoading) return <LoadingScreen />;
  return <Redirect href={session ? HOME_ROUTE : LOGIN_ROUTE} />;
}
