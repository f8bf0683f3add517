"""Records logins and mails. Usage: FOLDER CERTIFICATE KEY implicit|starttls|none USER PASSWORD"""

import asyncio
import email
import email.policy
import email.utils
import logging
import socket
import warnings

from aiosmtpd.smtp import SMTP, AuthResult

import loopback

certificate, key, tls, username, password = loopback.arguments
context = loopback.tls_context(certificate, key)


def has_fault(*names):
    return loopback.orders().get("fault") in names


# Stands for the answer that the fault names, written as it stands and ended by a bare LF.
odd_answer = object()


async def stay_silent_if(*faults):
    if has_fault(*faults):
        await asyncio.Event().wait()


def authenticate(_server, _session, _envelope, _mechanism, account):
    login = f"{account.login.decode()}:{account.password.decode()}"
    loopback.record(login=login)
    return AuthResult(success=login == f"{username}:{password}", handled=False)


class Handler:
    async def handle_EHLO(self, _server, session, _envelope, hostname, replies):
        await stay_silent_if("silent at ehlo")
        session.host_name = hostname
        return [line for line in replies if not (has_fault("no auth") and "AUTH" in line)]

    async def handle_RCPT(self, _server, _session, envelope, address, _options):
        await stay_silent_if("silent at recipient")
        if has_fault("refuse recipient"):
            return "550 No such user"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_QUIT(self, *_):
        await stay_silent_if("silent at quit")
        return "221 Bye"

    async def handle_DATA(self, server, _session, envelope):
        if has_fault("refuse message"):
            return "554 Refused"
        if has_fault("defer message"):
            return "451 Try again later"
        message = email.message_from_bytes(envelope.content, policy=email.policy.strict)
        attachment = next(message.iter_attachments(), None)
        date = message["Date"] and message["Date"].datetime
        message_id = message["Message-ID"]
        loopback.record(
            sender=envelope.mail_from,
            recipients=envelope.rcpt_tos,
            raw=envelope.content,
            header_names=message.keys(),
            date=date and date.isoformat(),
            date_as_python_writes_it=date and email.utils.format_datetime(date),
            message_id=message_id and str(message_id),
            message_id_defects=[str(defect) for defect in getattr(message_id, "defects", ())],
            subject=message["Subject"],
            text=message.get_body().get_content(),
            attachment_name=attachment and attachment.get_filename(),
            attachment=attachment and attachment.get_content(),
        )
        # The mail is in, but the client never learns it.
        if has_fault("hang up after message"):
            server.transport.abort()
        if has_fault("hang up mid answer"):
            await server.push("250-2.0.0 queued as 1")
            server.transport.close()
        if has_fault("stray line after message"):
            await server.push("hello")
        if has_fault("forward message"):
            return "251 2.1.5 User not local; will forward"
        if has_fault("go on after message"):
            return "354 End data with <CR><LF>.<CR><LF>"
        if loopback.orders().get("fault", "").startswith("answer "):
            return odd_answer
        # Lines that are no answer keep the line alive until the client's wait for the answer runs
        # out and it sends QUIT; the 250 comes after that.
        for _ in range(8 if has_fault("late answer") else 0):
            await server.push("hello")
            await asyncio.sleep(0.5)
        await stay_silent_if(
            "silent after message", "hang up mid answer", "stray line after message"
        )
        return "250 OK"


class Session(SMTP):
    async def push(self, status):
        if status is odd_answer:
            self._writer.write(loopback.orders()["fault"].removeprefix("answer ").encode() + b"\n")
            await self._writer.drain()
            return
        if has_fault("bad greeting") and status[:3] == "220":
            status = "554 No service"
        if has_fault("hang up at quit") and status[:3] == "221":
            self.transport.abort()
        elif has_fault("hang up at data") and status[:3] == "354":
            await self.hang_up_after(status)
        else:
            await super().push(status)

    async def hang_up_after(self, status):
        """Closes the connection with `status` before the client can send anything."""
        # Held back until the end is sent with it, the line finds the connection already closed for
        # reading: whatever the client writes after it is answered with a reset.
        connection = self.transport.get_extra_info("socket")
        connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_CORK, 1)
        await super().push(status)
        connection.shutdown(socket.SHUT_RDWR)
        self.transport.abort()


def new_session():
    # Logins are taken in the clear too, so that a test sees a client that sends one that way.
    return Session(
        Handler(),
        hostname="localhost",
        tls_context=context if tls == "starttls" else None,
        authenticator=authenticate,
        auth_require_tls=False,
    )


async def serve():
    server = await asyncio.get_running_loop().create_server(
        new_session, "127.0.0.1", 0, ssl=context if tls == "implicit" else None
    )
    loopback.announce(server.sockets[0].getsockname()[1])
    await server.serve_forever()


logging.disable(logging.CRITICAL)
warnings.simplefilter("ignore")
asyncio.run(serve())
